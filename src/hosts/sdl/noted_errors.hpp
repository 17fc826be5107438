#pragma once

#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace zemrak {

// Standard error as the session's files report on it, with the last line kept, so that the
// window can show it too.
class NotedErrors final : public std::streambuf {
public:
    explicit NotedErrors(std::ostream& through) : through_(through) {}

    // The last whole line written since the last call, if one was.
    std::optional<std::string> takeLine();

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    std::ostream& through_;
    std::string line_;
    std::optional<std::string> last_;
};

}  // namespace zemrak
