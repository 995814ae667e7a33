/*
 * Runs the calculator's keys as pure functions. Each press function copies the incoming state and
 * display into a KeyResult, changes only the copy and returns it, so the caller feeds the returned
 * state and display into the next key. Operator keys count completed operands and, once a second
 * one is complete, apply the pending operator so that first_operand holds the running total. Power
 * and exponent keys put the pending operator aside in held_op and append "^" or "E" to the
 * display; a later evaluation splits that text and applies the held operator. Checked arithmetic
 * throws RunError, which each key catches and turns into either an unchanged result or a warning
 * followed by a clear.
 */
#include "calculator/calculator_engine.h"

#include "model/run_error.h"

#include <cmath>
#include <stdexcept>

namespace flowrig {

namespace {

// The boxes keep the calculator's two spellings of its own name.
constexpr const char* kCalulator = "Calulator";
constexpr const char* kCalculator = "Calculator";

// Shown when the display does not parse as a number; check_display_title picks the box title for
// each function key.
constexpr const char* kCheckDisplay = "Error ! check Display";

// The start of every key: nothing changes unless a later step writes it, the description is left
// alone and no box is queued.
KeyResult unchanged(const CalculatorState& state, std::string_view display)
{
    return KeyResult{state, std::string(display), std::nullopt, {}};
}

// Boxes queue in the order they are added, and the caller shows them in that order.
void warn(KeyResult& r, const char* text, const char* title)
{
    r.messages.push_back({text, title, MsgIcon::Warning});
}

// The action of "C" on a result under construction.
void clear_into(KeyResult& r)
{
    // Memories, angle mode and hyperbolic mode are not touched, so they survive "C".
    CalculatorState& s = r.state;
    r.display = kCalculatorStartDisplay;
    s.first_operand = Cell(0.0);
    s.second_operand = Cell(0.0);
    s.operand_count = 0;
    s.last_input = "NONE";
    s.pending_op = " ";
    s.held_op = " ";
    s.decimal_entered = false;
    // An exponent entry cut short by an error or by "C" must not keep the sign key
    // bound to its exponent sign.
    s.exponent_entry = false;
    s.exponent_sign.clear();
}

// Operands and the pending operator are kept, so "CE" drops only the entry being typed; since
// last_input is no longer "NUMS", the next digit starts a fresh display.
void clear_entry_into(KeyResult& r)
{
    r.display = kCalculatorStartDisplay;
    r.state.decimal_entered = false;
    r.state.last_input = "CE";
}

// A key that completes an operand.
void complete_operand(CalculatorState& s, const char* last_input)
{
    // The operand is counted here, so an operator key pressed next does not count it again: it
    // only counts when last_input is "NUMS".
    s.last_input = last_input;
    s.operand_count += 1;
    s.decimal_entered = true;
}

// The whole display as a number; nothing when it is not one. A number beyond the
// double range is error 6.
std::optional<double> display_number(std::string_view display) { return parse_number(display); }

// A text part of a two-part entry as a number: error 13 when it is not one.
double part_number(std::string_view text)
{
    // Used on each side of the "^" or "E" in a two-part display.
    std::optional<double> n = parse_number(text);
    if (!n)
        throw RunError(err::kTypeMismatch);
    return *n;
}

// For example, (-8)^0.5 fails here because trunc(0.5) differs from 0.5, and 0^-1 fails as a
// division by zero.
double checked_pow(double base, double exponent)
{
    // A negative base with a fractional power has no real value.
    if (base < 0 && std::trunc(exponent) != exponent)
        throw RunError(err::kInvalidCall);
    if (base == 0 && exponent < 0)
        throw RunError(err::kDivisionByZero);
    return checked(std::pow(base, exponent));
}

// The power or exponent entry in the display becomes the second operand, and the
// operator that was put aside is applied to it.
void evaluate_two_part(CalculatorState& s, std::string_view display)
{
    // The separator depends on the entry: "2^10" splits at '^' into 2 and 10, while "3E2" splits
    // at 'E'.
    const bool power = s.pending_op == "y^x";
    const size_t found = display.find(power ? '^' : 'E');
    // The display may have lost its separator, for example after a paste replaced it.
    if (found == std::string_view::npos)
        throw RunError(err::kInvalidCall);
    const double before = part_number(display.substr(0, found));
    const double after = part_number(display.substr(found + 1));
    double second;
    if (power) {
        second = checked_pow(before, after);
    } else {
        // With exponent_sign "-", "3E2" gives 3 x 10^-2 = 0.03.
        second = checked_mul(before, checked_pow(10.0, s.exponent_sign == "-" ? -after : after));
        // Once the exponent is used, the sign key negates the display again.
        s.exponent_entry = false;
    }
    s.second_operand = Cell(second);

    // The held operator joins the running total with the power's value: for 5 + 2^3, held is "+",
    // first is 5 and second is 8, giving 13; with held " ", the value itself becomes the total.
    const std::string& held = s.held_op;
    if (held == "+")
        s.first_operand = checked_add(s.first_operand.numeric(), second);
    else if (held == "-")
        s.first_operand = checked_sub(s.first_operand.numeric(), second);
    else if (held == "X")
        s.first_operand = checked_mul(s.first_operand.numeric(), second);
    else if (held == "/")
        s.first_operand = checked_div(s.first_operand.numeric(), second);
    else if (held == " ")
        s.first_operand = Cell(second);
}

// Applies pending_op to the two operands and leaves the result in first_operand; display is needed
// only by the two-part operators.
void evaluate(KeyResult& r, std::string_view display)
{
    CalculatorState& s = r.state;
    const std::string& op = s.pending_op;
    if (op == "+") {
        s.first_operand =
            checked_add(s.first_operand.leading_number(), s.second_operand.leading_number());
    } else if (op == "-") {
        s.first_operand = checked_sub(s.first_operand.numeric(), s.second_operand.numeric());
    } else if (op == "X" || op == "%") {
        s.first_operand = checked_mul(s.first_operand.numeric(), s.second_operand.numeric());
    } else if (op == "/") {
        // A zero divisor queues a box with no icon and keeps the old total instead of throwing.
        if (s.second_operand.numeric() == 0.0)
            r.messages.push_back({"Can't divide by zero", kCalculator, MsgIcon::None});
        else
            s.first_operand = checked_div(s.first_operand.numeric(), s.second_operand.numeric());
    } else if (op == "=") {
        // After "=", the next operand replaces the total outright.
        s.first_operand = s.second_operand;
    } else if (op == "y^x" || op == "ex") {
        evaluate_two_part(s, display);
    }
}

// Only the whole part counts and the loop starts at 2, so any x below 2, negatives included, gives
// 1; 4.7 gives 24. Callers refuse x above 170.
double factorial(double x)
{
    double result = 1;
    const double n = std::floor(x);
    for (double i = 2; i <= n; ++i)
        result *= i;
    return result;
}

// Converts degrees to radians only in degree mode; only the plain sine and cosine call it.
double angle_in(const CalculatorState& s, double x)
{
    return s.degrees ? x * kCalculatorPi / 180 : x;
}

double angle_out(const CalculatorState& s, double radians)
{
    return s.degrees ? 180 * radians / kCalculatorPi : radians;
}

// Title of the "check Display" box, which differs from key to key.
const char* check_display_title(CalcFunction f)
{
    // Only these six keys title the box with the correctly spelled name.
    switch (f) {
    case CalcFunction::Eng:
    case CalcFunction::Fix:
    case CalcFunction::ExpE:
    case CalcFunction::Sine:
    case CalcFunction::Cosine:
    case CalcFunction::InverseCosine: return kCalculator;
    default: return kCalulator;
    }
}

// A refusal of a function key: its box and what follows it.
struct Refusal {
    const char* text;
    const char* title;
    // What follows the box: None keeps the state, ClearEntry acts as "CE" and Clear acts as "C".
    enum { None, ClearEntry, Clear } then = None;
};

std::optional<Refusal> refusal(const CalculatorState& s, CalcFunction f, double x)
{
    switch (f) {
    case CalcFunction::Sqrt:
        if (x < 0)
            return Refusal{"Cannot sq. root a negative!", kCalulator, Refusal::ClearEntry};
        break;
    case CalcFunction::Reciprocal:
        if (x == 0)
            return Refusal{"Division by zero", kCalulator};
        break;
    case CalcFunction::Factorial:
        if (x > 170)
            return Refusal{"Value too large! (<170)", kCalulator};
        break;
    case CalcFunction::Log:
    case CalcFunction::Ln:
        if (x <= 0)
            return Refusal{"Value incorrect! (>0)", kCalulator};
        break;
    case CalcFunction::ExpE:
        if (x > 706)
            return Refusal{"Value too large! (<706)", kCalculator};
        break;
    case CalcFunction::InverseSine:
        if (!s.hyperbolic && 1 - x * x < 0)
            return Refusal{"Error! lnvalid Number", kCalulator, Refusal::Clear};
        break;
    case CalcFunction::InverseCosine:
        if (s.hyperbolic) {
            if (x * x - 1 < 0)
                return Refusal{"Error, incorrect number !", kCalculator};
        } else if (1 - x * x <= 0) {
            return Refusal{"Error! lnvalid Number", kCalculator, Refusal::Clear};
        }
        break;
    default: break;
    }
    return std::nullopt;
}

// The function's value; a non-finite result or step is a run-time error.
double compute(const CalculatorState& s, CalcFunction f, double x)
{
    // Each case works from the display value x, which is ignored for Pi, and checks each step for
    // overflow.
    switch (f) {
    case CalcFunction::Sqrt: return checked(std::pow(x, 0.5));
    case CalcFunction::Sqr: return checked_mul(x, x);
    case CalcFunction::Reciprocal: return checked_div(1, x);
    case CalcFunction::Factorial: return checked(factorial(x));
    // The base-10 logarithm is taken as ln(x) / ln(10).
    case CalcFunction::Log: return checked(std::log(x) / std::log(10.0));
    case CalcFunction::Ln: return checked(std::log(x));
    case CalcFunction::ExpE: return checked(std::exp(x));
    case CalcFunction::Pow10: return checked_pow(10, x);
    // Fix cuts toward zero, so -2.7 gives -2; Eng divides by 1000.
    case CalcFunction::Fix: return std::trunc(x);
    case CalcFunction::Eng: return x / 1000;
    case CalcFunction::Pi: return kCalculatorPi;
    case CalcFunction::Sine:
        if (s.hyperbolic)
            return checked_sub(checked(std::exp(x)), checked(std::exp(-x))) / 2;
        return checked(std::sin(angle_in(s, x)));
    case CalcFunction::Cosine:
        if (s.hyperbolic)
            return checked_add(checked(std::exp(x)), checked(std::exp(-x))) / 2;
        return checked(std::cos(angle_in(s, x)));
    case CalcFunction::InverseSine:
        if (s.hyperbolic)
            return checked(std::log(x + std::sqrt(checked(x * x + 1))));
        // The inverse sine goes through atan(x / sqrt(1 - x^2)): for x = 0.5 that is atan(0.57735)
        // = 0.5236 rad, shown as 30 in degree mode.
        return angle_out(s, std::atan(checked_div(x, std::sqrt(1 - x * x))));
    case CalcFunction::InverseCosine:
        if (s.hyperbolic)
            return checked(std::log(x + std::sqrt(checked(x * x - 1))));
        // The inverse cosine is the inverse sine of -x shifted by half of pi.
        return angle_out(s, std::atan(checked_div(-x, std::sqrt(1 - x * x))) + kCalculatorHalfPi);
    }
    // Reached only for a value that is not one of the enumerators.
    throw RunError(err::kInvalidCall);
}

// Maps each function to its control name and captions; only the four trigonometric keys have a
// hyperbolic caption that differs.
constexpr FunctionKey kFunctionKeys[] = {
    {CalcFunction::Sqrt, "sqrt", "Sqrt", "Sqrt"},
    {CalcFunction::Sqr, "sqr", "Sqr", "Sqr"},
    {CalcFunction::Reciprocal, "on1", "1/x", "1/x"},
    {CalcFunction::Factorial, "xfact", "x!", "x!"},
    {CalcFunction::Log, "log10", "Log", "Log"},
    {CalcFunction::Ln, "lnce", "ln", "ln"},
    {CalcFunction::ExpE, "ex", "e^x", "e^x"},
    {CalcFunction::Pow10, "p10", "10^x", "10^x"},
    {CalcFunction::Fix, "fixit", "fix", "fix"},
    {CalcFunction::Eng, "ceng", "Eng", "Eng"},
    {CalcFunction::Pi, "ccpi", "Pi", "Pi"},
    {CalcFunction::Sine, "ccsin", "sinx", "Hsin"},
    {CalcFunction::Cosine, "cccos", "cosx", "Hcos"},
    {CalcFunction::InverseSine, "sinin", "invsinx", "ihsin"},
    {CalcFunction::InverseCosine, "cosin", "invcosx", "ihcos"},
};

// press_constant indexes this table from 0 in this order, so reordering it changes which key gives
// which constant.
constexpr PhysicalConstant kConstants[] = {
    {"lght", "Light", 299792458, 0, "Speed of light,vacuum (m/s)"},
    {"grav", "g", 9.81, 0, "Gravitational constant (m/s^2)"},
    {"rgas", "R", 8.31451, 0, "Universal gas constant (J/mol.k)"},
    {"Command1", "Mp/Me", 1836.152701, 0, "Ratio proton mass to electron mass"},
    {"dalton", "amu", 1.661, -24, "Atomic mass unit constant g"},
    {"remecon", "e/Me", 1.75881961, 11, "Electron chage to mass ratio (C/kg)"},
    {"pmeacon", "Uo", 1.25663706143, -6, "Permeability constant (H/m)"},
    {"planke", "pk", 6.6260754, -34, "Planck constant (J.s)"},
    {"volmcon", "Vm", 2.24, -2, "Molar volume of ideal gas at STP (m^3/mol)"},
    {"cme", "Me", 9.1093897, -31, "Electron mass (kg)"},
    {"gav", "G", 6.6726, -11, "Gravitational constant (m^3/s^2.kg)"},
    {"curie_const", "Curie", 3.7, 10, "Curie constant disintegrations s^-1"},
    {"cav", "Av", 6.0221367, 23, "Avogadros Number"},
    // Neutron mass and Rydberg constant from the same recommended set as the others.
    {"mve", "Mv", 1.6749286, -27, "Neutron mass (kg)"},
    // Shown as a Greek epsilon on its key.
    {"epson", "e", 8.85418781762, -12, "Permittivity constant (F/m)"},
    {"bohrcon", "Bohr", 5.29177249, -11, "Bohr radius (m)"},
    {"rybergcon", "Ry", 1.0973731534, 7, "Rydberg constant (m^-1)"},
    {"kn", "kn", 5.6705, -8, "Stefan-Bottzman constant (W/m^2.K^4)"},
    {"ce", "e", 1.60217738, -19, "Elementary charge (C)"},
    {"mprocon", "Mp", 1.672623, -27, "Proton mass (kg)"},
    {"boltcon", "K", 1.380657, -23, "Boltzmann constant (J/k)"},
    {"facon", "F", 9.6485309, 4, "Faraday constant (C/mol)"},
};

} // namespace

// Until the point key is pressed, digits go in front of a trailing point. Starting from "0.": "7"
// resets the display to "." and gives "7.", then "3" gives "73.", then after the point key "5" is
// appended to give "73.5". After a minus that started a negative entry, the first digit gives
// "-7.".
KeyResult press_digit(const CalculatorState& state, std::string_view display, int digit)
{
    KeyResult r = unchanged(state, display);
    CalculatorState& s = r.state;
    const char d = static_cast<char>('0' + digit);
    if (s.last_input != "NUMS") {
        r.display = ".";
        s.decimal_entered = false;
    }
    if (s.decimal_entered) {
        r.display += d;
    } else {
        // The whole digits grow in front of the point, which stays last. A pasted
        // display without a point is continued as if the point stood at its end.
        const size_t point = r.display.find('.');
        // With no point, find gives npos and substr keeps the whole text, so a pasted "12"
        // followed by "3" becomes "123.".
        r.display = r.display.substr(0, point) + d + ".";
    }
    if (s.last_input == "NEG")
        r.display = "-" + r.display;
    s.last_input = "NUMS";
    return r;
}

KeyResult press_point(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    // A point pressed as the first key of an entry starts it as "0.", or "-0." after a leading
    // minus.
    if (state.last_input == "NEG")
        r.display = "-0.";
    else if (state.last_input != "NUMS")
        r.display = "0.";
    r.state.decimal_entered = true;
    r.state.last_input = "NUMS";
    return r;
}

// The operand count picks the step. At 0, only a leading minus is possible. At 1, the display
// becomes the first operand. At 2, the pending operator is applied and the count drops back to 1,
// so chained operators keep a running total: "3 + 4 +" shows 7 with "+" still pending.
KeyResult press_operator(const CalculatorState& state, std::string_view display,
                         std::string_view op)
{
    KeyResult r = unchanged(state, display);
    CalculatorState& s = r.state;
    // The display as it was pressed, taken as the second operand and split for two-part entries.
    const std::string kept(display);
    try {
        if (s.last_input == "NUMS")
            s.operand_count += 1;
        switch (s.operand_count) {
        case 0:
            if (op == "-" && s.last_input != "NEG") {
                r.display = "-" + r.display;
                s.last_input = "NEG";
            }
            break;
        case 1:
            s.first_operand = Cell(r.display);
            // A minus after another operator starts a negative operand, except right after "=".
            if (op == "-" && s.last_input != "NUMS" && s.pending_op != "=") {
                r.display = "-";
                s.last_input = "NEG";
            }
            break;
        case 2:
            s.second_operand = Cell(kept);
            evaluate(r, kept);
            r.display = s.first_operand.text();
            s.operand_count = 1;
            break;
        default: break;
        }
        // A minus that started a negative operand leaves the pending operator in place, so "3 X -
        // 2 =" multiplies 3 by -2 and gives -6.
        if (s.last_input != "NEG") {
            s.last_input = "OPS";
            s.pending_op = std::string(op);
        }
        r.description = " ";
    } catch (const RunError& e) {
        // On failure the key starts over from its input: an invalid call or a code from 6 to 400
        // shows a box and clears everything, and any other code leaves the calculator silently as
        // it was.
        KeyResult failed = unchanged(state, display);
        if (e.code() == err::kInvalidCall)
            warn(failed, "Error: invalid function call!", kCalulator);
        else if (e.code() >= 6 && e.code() <= 400)
            warn(failed, "Error has occured ! Cancel entry", kCalulator);
        else
            return failed;
        clear_into(failed);
        return failed;
    }
    return r;
}

KeyResult press_percent(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    try {
        std::optional<double> x = display_number(display);
        if (!x) {
            warn(r, kCheckDisplay, kCalulator);
            clear_into(r);
            return r;
        }
        // For example, a display of "50" becomes the text of 0.5.
        r.display = number_text(*x / 100);
    } catch (const RunError&) {
        return unchanged(state, display);
    }
    CalculatorState& s = r.state;
    // "Ops" is not "NUMS", so the next operator does not count this operand a second time.
    s.last_input = "Ops";
    s.pending_op = "%";
    s.operand_count += 1;
    s.decimal_entered = true;
    return r;
}

KeyResult press_sign(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    CalculatorState& s = r.state;
    // During an exponent entry, the sign key flips the exponent's sign, starting from the "+" that
    // press_exponent set, and leaves the display alone.
    if (s.exponent_entry) {
        s.exponent_sign = s.exponent_sign == "-" ? "+" : "-";
        return r;
    }
    try {
        std::optional<double> x = display_number(display);
        if (!x) {
            warn(r, kCheckDisplay, kCalulator);
            clear_into(r);
            return r;
        }
        // Zero is left as displayed rather than turned negative.
        if (*x != 0)
            r.display = number_text(-*x);
    } catch (const RunError&) {
        return unchanged(state, display);
    }
    complete_operand(s, "ops");
    return r;
}

KeyResult press_clear(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    clear_into(r);
    return r;
}

KeyResult press_clear_entry(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    clear_entry_into(r);
    return r;
}

KeyResult press_memory_store(const CalculatorState& state, std::string_view display, int n)
{
    KeyResult r = unchanged(state, display);
    // n counts from 1 to 4; any other n makes at() throw std::out_of_range.
    r.state.memories.at(static_cast<size_t>(n - 1)) = std::string(display);
    complete_operand(r.state, "Ops");
    return r;
}

KeyResult press_memory_recall(const CalculatorState& state, std::string_view display, int n)
{
    KeyResult r = unchanged(state, display);
    const std::string& memory = state.memories.at(static_cast<size_t>(n - 1));
    // Recalling an empty memory changes nothing at all, and no operand is counted.
    if (memory.empty())
        return r;
    r.display = memory;
    complete_operand(r.state, "Ops");
    return r;
}

KeyResult press_paste(const CalculatorState& state, std::string_view clipboard_text)
{
    // The clipboard text becomes the display word for word and is parsed only when a later key
    // needs it.
    return unchanged(state, clipboard_text);
}

KeyResult press_mode(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    r.state.degrees = !state.degrees;
    return r;
}

KeyResult press_hype(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    r.state.hyperbolic = !state.hyperbolic;
    return r;
}

KeyResult press_power(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    try {
        // A display that is not a number shows the box and clears everything.
        if (!display_number(display)) {
            warn(r, "Error has occured !", kCalulator);
            clear_into(r);
            return r;
        }
    } catch (const RunError&) {
        return unchanged(state, display);
    }
    CalculatorState& s = r.state;
    // Entering "2", "y^x", "3" and "=" turns "2." into "2.^3". The power key counts the operand
    // when no operator is held, and "=" counts the second one, so the evaluation splits "2." and
    // "3" and leaves 8 as the total.
    s.held_op = s.pending_op;
    r.display += "^";
    s.pending_op = "y^x";
    if (s.held_op == " ")
        s.operand_count += 1;
    // Setting this makes the following digits append after the "^" instead of going in front of a
    // point.
    s.decimal_entered = true;
    return r;
}

KeyResult press_exponent(const CalculatorState& state, std::string_view display)
{
    KeyResult r = unchanged(state, display);
    std::optional<double> x;
    try {
        x = display_number(display);
    } catch (const RunError&) {
        return unchanged(state, display);
    }
    if (!x) {
        warn(r, "Error has occured !", kCalculator);
        clear_into(r);
        return r;
    }
    CalculatorState& s = r.state;
    s.exponent_sign = "+";
    s.exponent_entry = true;
    // A zero mantissa becomes 1, so pressing "Exp" on "0." gives "1E" and means 1 x 10^n.
    if (*x == 0)
        r.display = "1";
    s.held_op = s.pending_op;
    r.display += "E";
    s.pending_op = "ex";
    if (s.held_op == " ")
        s.operand_count += 1;
    s.decimal_entered = true;
    return r;
}

std::span<const FunctionKey> function_keys() { return kFunctionKeys; }

// Searches the table in order; a function that is not in the table throws std::out_of_range.
const FunctionKey& function_key(CalcFunction function)
{
    for (const FunctionKey& key : kFunctionKeys)
        if (key.function == function)
            return key;
    throw std::out_of_range("function key");
}

std::string function_caption(CalcFunction function, bool hyperbolic)
{
    const FunctionKey& key = function_key(function);
    return hyperbolic ? key.hyperbolic_caption : key.caption;
}

KeyResult press_function(const CalculatorState& state, std::string_view display,
                         CalcFunction function)
{
    KeyResult r = unchanged(state, display);
    try {
        double x = 0;
        // Pi ignores the display, so it works even when the display is not a number.
        if (function != CalcFunction::Pi) {
            std::optional<double> n = display_number(display);
            if (!n) {
                warn(r, kCheckDisplay, check_display_title(function));
                clear_into(r);
                return r;
            }
            x = *n;
            if (std::optional<Refusal> refused = refusal(state, function, x)) {
                warn(r, refused->text, refused->title);
                if (refused->then == Refusal::ClearEntry)
                    clear_entry_into(r);
                else if (refused->then == Refusal::Clear)
                    clear_into(r);
                return r;
            }
        }
        // The result replaces the display, and the key completes an operand just like a typed
        // number.
        r.display = number_text(compute(state, function, x));
    } catch (const RunError&) {
        // Overflow, a division by zero or a logarithm out of range: the key does nothing.
        return unchanged(state, display);
    }
    complete_operand(r.state, "Ops");
    return r;
}

double PhysicalConstant::value() const
{
    // A power of 0 skips pow and gives the mantissa exactly; "volmcon" gives 2.24 x 10^-2 =
    // 0.0224.
    return power == 0 ? mantissa : mantissa * std::pow(10.0, power);
}

std::span<const PhysicalConstant> physical_constants() { return kConstants; }

KeyResult press_constant(const CalculatorState& state, std::string_view display, int index)
{
    // index must lie within physical_constants(), counting from 0.
    const PhysicalConstant& c = kConstants[static_cast<size_t>(index)];
    KeyResult r = unchanged(state, display);
    r.display = number_text(c.value());
    // The description line names the constant that now shows in the display.
    r.description = c.description;
    complete_operand(r.state, "Ops");
    return r;
}

} // namespace flowrig
