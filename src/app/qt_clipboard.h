#pragma once

#include "model/services.h"

namespace flowrig {

// The system clipboard: plain text, and pictures.
class QtClipboard : public Clipboard {
public:
    std::string text() override;
    void set_text(const std::string& text) override;
    void set_png(const std::string& png) override;
};

} // namespace flowrig
