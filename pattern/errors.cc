#include "skelwy/error.h"

namespace skelwy {

const Error ErrEmptyStack{"empty stack"};
const Error ErrInvalidSplit{"invalid split"};
const Error ErrUnbalancedGroup{"unbalanced group"};

}  // namespace skelwy
