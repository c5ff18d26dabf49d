#include "render/wide_frame.h"

WideFrame wide_frame = {256, {}, {}};
