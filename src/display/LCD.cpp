#include "display/LCD.h"
