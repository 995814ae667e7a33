#pragma once

#include "model/services.h"

namespace flowrig {

// The system clipboard, plain text only.
class QtClipboard : public Clipboard {
public:
    std::string text() override;
    void set_text(const std::string& text) override;
};

} // namespace flowrig
