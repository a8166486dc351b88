#pragma once
// Where the system keeps the certificate authorities it trusts.
#include <string>
#include <vector>

namespace platform {

// The CA bundle files the systems this program runs on install, most common first.
const std::vector<std::string>& SystemCaBundles();

}  // namespace platform
