// Readable names of C++ types for the service layer's log lines.
#pragma once

#include <string>
#include <typeindex>

namespace services {

/// The demangled name with namespaces ("services::AdsManager").
std::string FullTypeName(std::type_index type);
/// The name without namespaces ("AdsManager").
std::string ShortTypeName(std::type_index type);

}  // namespace services
