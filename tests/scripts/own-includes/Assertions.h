// Settings for the library's headers, with no include after them: the
// source that includes this first reads the prelude after it.
#pragma once

#undef _GLIBCXX_ASSERTIONS // found
