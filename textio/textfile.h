#pragma once
// Reading and writing whole text files by name in the working directory:
// both halves at once, for the code that does both.

#include "textio/readfile.h"
#include "textio/safewrite.h"
