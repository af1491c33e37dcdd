// Trees and leaves. For now the distance fades their programs read.
#include "main.h"

int treelodalpha1 = 0;
int treelodalpha2 = 0;
