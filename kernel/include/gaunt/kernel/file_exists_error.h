#pragma once
// Raised when a table run finds its file already present; the generator
// catches it itself and shows its message.
#include <gaunt/platform/exception.h>

namespace gaunt::kernel {

class EFileExistsError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

}  // namespace gaunt::kernel
