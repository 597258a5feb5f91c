// How a unit of the library tells the user that something failed, without knowing how it
// is shown: the library shows an error box (messages.h), a test records the reports. Each
// failure is reported once, by the unit that found it.
#pragma once

#include "control/core/message_ids.h"

namespace halvik::control {

class IErrorReporter {
 public:
  // Text `message` of the string table, formatted with `argument` when it is not null,
  // and the code that says where the failure happened.
  virtual void ReportError(MessageId message, const char* argument, unsigned errorCode) = 0;

 protected:
  ~IErrorReporter() = default;
};

}  // namespace halvik::control
