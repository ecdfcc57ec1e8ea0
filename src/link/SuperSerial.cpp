#include "link/SuperSerial.h"
