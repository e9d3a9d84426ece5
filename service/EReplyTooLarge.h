// A reply refused for its size: a body, or a header, past the bound of its request. The transfer
// was stopped as soon as the bound was passed; nothing past it was kept.
#pragma once

#include "service/EServiceError.h"

namespace service {

class EReplyTooLarge : public EServiceError {
public:
  using EServiceError::EServiceError;
};

}  // namespace service
