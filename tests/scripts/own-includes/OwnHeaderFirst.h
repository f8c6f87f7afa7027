// A header that uses a string its source includes only after it.
#pragma once

std::string Caption(); // found
