#pragma once

// The frame keeps and files filter sets whole; their fields belong to the data-file filter.
#include "main/post/filter/engine/TagFilterSet.h"
