/*
 * Builds the place text of a report: the step, then a named object, then its number unless that is
 * 0.
 */
#include "platform/fatal_error.hpp"

namespace zemrak {

std::string describe(const PlaceSite& site) {
    std::string text(site.step);
    if (!site.object.empty()) {
        text += ", ";
        text += site.object;
        if (site.number != 0) {
            text += ' ';
            text += std::to_string(site.number);
        }
    }
    return text;
}

}  // namespace zemrak
