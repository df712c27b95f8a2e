#include "engine/ui/builder.h"
