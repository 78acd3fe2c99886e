// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/check_text.h"

namespace bexorel {

std::string checkText(const CheckInput&, const CheckResults&, CheckTextFormat) { return {}; }

std::string fanText(const CheckResults&) { return {}; }

}  // namespace bexorel
