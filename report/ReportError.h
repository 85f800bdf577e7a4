#pragma once

#include "platform/Failure.h"

// A report that cannot be prepared or written; the text is for the dealer.
class ReportError : public Failure
{
public:
    using Failure::Failure;
};
