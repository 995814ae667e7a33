/*
 * Turns run-time errors into refusals and shows them; a silent error number yields an empty text,
 * which show_refusal skips.
 */
#include "model/refusal.h"

#include "model/report_error.h"

namespace flowrig {

Refusal refusal_of(const RunError& error)
{
    return {error_message(error.code(), error.description()).value_or(""), kAppTitle,
            MsgIcon::None};
}

void show_refusal(Messages& messages, const Refusal& refusal)
{
    if (!refusal.text.empty())
        messages.show(refusal.text, refusal.title, refusal.icon, MsgButtons::Ok);
}

} // namespace flowrig
