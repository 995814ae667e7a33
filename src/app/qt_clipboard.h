#pragma once

#include "model/services.h"

namespace flowrig {

// The system clipboard: plain text, and pictures.
class QtClipboard : public Clipboard {
public:
    std::string text() override;
    void set_text(const std::string& text) override;
    void set_png(const std::string& png) override;
    std::string data(std::string_view type) override;
    void set_data(std::string_view type, const std::string& bytes) override;
};

} // namespace flowrig
