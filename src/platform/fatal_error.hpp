#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zemrak {

// Where a placement happened: the drawing step, the object and its number (0 when the object
// is not numbered). Kept as views of constant strings so that naming the place costs nothing
// until a report is due.
struct PlaceSite {
    std::string_view step;
    std::string_view object;
    int number = 0;
};

// The one failure of the platform: a request the machine refuses. The program ends after
// reporting it.
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& where)
        : std::runtime_error("Illegal function call in " + where), where_(where) {}

    const std::string& where() const { return where_; }
    static constexpr std::string_view farewell = "Hit any key to return to system";

private:
    std::string where_;
};

std::string describe(const PlaceSite& site);

}  // namespace zemrak
