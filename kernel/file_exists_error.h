#pragma once
// Raised when a table run finds its file already present; the generator
// catches it itself and shows its message.
#include "exception.h"

class EFileExistsError : public Exception {
public:
    using Exception::Exception;
};
