#pragma once

#include "model/cell.h"
#include "model/services.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flowrig {

// The calculator works on the text of its display. Every key is a pure function of the
// display text and the state below; it gives the new display, the new description line
// (or none when the key leaves it alone), the new state and the boxes to show, in order.

inline constexpr const char* kCalculatorStartDisplay = "0.";

// Pi and its half as the calculator has always taken them.
inline constexpr double kCalculatorPi = 3.14159265359;
inline constexpr double kCalculatorHalfPi = 1.5708;

struct CalculatorState {
    Cell first_operand;  // accumulated result; empty counts as 0 and shows as ""
    Cell second_operand; // operand taken from the display by an evaluation
    int operand_count = 0;
    std::string last_input = "NONE"; // "NUMS", "NEG", "CE", "OPS", "Ops", "ops", "NONE"
    std::string pending_op = " ";    // " ", "+", "-", "X", "/", "=", "%", "y^x", "ex"
    std::string held_op = " ";       // pending operator put aside by a power or exponent entry
    bool decimal_entered = false;
    std::string exponent_sign;
    bool exponent_entry = false;
    std::array<std::string, 4> memories; // stored display texts; "" is an empty memory
    bool degrees = true;                 // angle mode: "deg" shown, else "rad"
    bool hyperbolic = false;             // "HYP" shown

    bool operator==(const CalculatorState&) const = default;
};

struct CalculatorMessage {
    std::string text;
    std::string title;
    MsgIcon icon = MsgIcon::None;

    bool operator==(const CalculatorMessage&) const = default;
};

struct KeyResult {
    CalculatorState state;
    std::string display;
    std::optional<std::string> description; // nothing: the line is left as it is
    std::vector<CalculatorMessage> messages;
};

// Keypad and operators. The operator keys are "/", "+", "X", "-", "=" (in the order of
// the controls Operator(0) to Operator(4)).
inline constexpr std::array<const char*, 5> kOperatorCaptions = {"/", "+", "X", "-", "="};

KeyResult press_digit(const CalculatorState& state, std::string_view display, int digit);
KeyResult press_point(const CalculatorState& state, std::string_view display);
KeyResult press_operator(const CalculatorState& state, std::string_view display,
                         std::string_view op);
KeyResult press_percent(const CalculatorState& state, std::string_view display);
KeyResult press_sign(const CalculatorState& state, std::string_view display);
KeyResult press_clear(const CalculatorState& state, std::string_view display);       // "C"
KeyResult press_clear_entry(const CalculatorState& state, std::string_view display); // "CE"
KeyResult press_memory_store(const CalculatorState& state, std::string_view display, int n);
KeyResult press_memory_recall(const CalculatorState& state, std::string_view display, int n);
KeyResult press_paste(const CalculatorState& state, std::string_view clipboard_text);
KeyResult press_mode(const CalculatorState& state, std::string_view display);
KeyResult press_hype(const CalculatorState& state, std::string_view display);

// Two-part entries: "y^x" and "Exp".
KeyResult press_power(const CalculatorState& state, std::string_view display);
KeyResult press_exponent(const CalculatorState& state, std::string_view display);

// One-operand function keys. Sine, Cosine, InverseSine and InverseCosine follow the
// hyperbolic mode; the two plain ones also follow the angle mode.
enum class CalcFunction {
    Sqrt,
    Sqr,
    Reciprocal,
    Factorial,
    Log,
    Ln,
    ExpE,
    Pow10,
    Fix,
    Eng,
    Pi,
    Sine,
    Cosine,
    InverseSine,
    InverseCosine,
};

struct FunctionKey {
    CalcFunction function;
    const char* control;
    const char* caption;
    const char* hyperbolic_caption; // the same as `caption` for keys that do not change
};

std::span<const FunctionKey> function_keys();
const FunctionKey& function_key(CalcFunction function);
std::string function_caption(CalcFunction function, bool hyperbolic);

KeyResult press_function(const CalculatorState& state, std::string_view display,
                         CalcFunction function);

// The physical constants: value = mantissa x 10^power.
struct PhysicalConstant {
    const char* control;
    const char* caption;
    double mantissa;
    int power;
    const char* description;

    double value() const;
};

std::span<const PhysicalConstant> physical_constants();

KeyResult press_constant(const CalculatorState& state, std::string_view display, int index);

} // namespace flowrig
