// Base of every failure a web service request raises; what() is the exact text shown to the operator.
#pragma once

#include <stdexcept>
#include <string>

namespace service {

class EServiceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace service
