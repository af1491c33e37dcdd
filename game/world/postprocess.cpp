// The post-processing chain. For now the values its grading and tone mapping read.
#include "main.h"

float avgluminance = 0.5f;
float hdrbrightness = 0;

void PP_RainGlass() {}
