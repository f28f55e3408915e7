#include "LoadEnded.h"
