/*
 * Defines the single view state, which carries over from frame to frame.
 */
#include "render/wide_view.h"

WideView wide_view;
