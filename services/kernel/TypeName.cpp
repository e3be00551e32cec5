/*
 * Demangles C++ type names through the compiler's ABI runtime and can strip their namespaces.
 */
#include "services/kernel/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace services {

std::string FullTypeName(std::type_index type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(std::type_index type) {
    std::string full = FullTypeName(type);
    // Template arguments may hold "::" too; only the part before them counts.
    const std::size_t open = full.find('<');
    // For "a::Box<b::C>" the search back from '<' at 6 finds "::" at 1, giving "Box<b::C>".
    const std::size_t colon = full.rfind("::", open == std::string::npos ? full.size() : open);
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace services
