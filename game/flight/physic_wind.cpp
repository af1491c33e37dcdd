// The world's one wind. For now the record the world's drawing reads.
#include "main.h"
#include "physic.h"

winder wind = {0, 0};
