#pragma once

#include "model/services.h"

#include <ostream>
#include <string>

namespace flowrig {

// Message boxes without a window: each box becomes one line, "TITLE: TEXT".
class StreamMessages : public Messages {
public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}
    MsgAnswer show(std::string_view text, std::string_view title, MsgIcon, MsgButtons) override
    {
        std::string line(title.empty() ? std::string_view(kAppTitle) : title);
        line += ": ";
        for (char c : text)
            line += (c == '\r' || c == '\n') ? ' ' : c;
        line += '\n';
        err_ << line << std::flush;
        return MsgAnswer::Ok;
    }

private:
    std::ostream& err_;
};

} // namespace flowrig
