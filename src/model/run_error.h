#pragma once

#include <stdexcept>
#include <string>

namespace flowrig {

// Run-time error numbers. Handlers and reports key on these numbers, so every
// failure the program can meet is mapped onto one of them before it is reported.
namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfBounds = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kDiskFull = 61;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidProperty = 380;
inline constexpr int kInvalidPicture = 481;
} // namespace err

// Our own wording of the description that goes with an error number.
std::string error_description(int code);

// A run-time error with its number; thrown by the core, caught by `trap`.
class RunError : public std::runtime_error {
public:
    explicit RunError(int code);
    RunError(int code, const std::string& description);

    int code() const { return code_; }
    const std::string& description() const { return description_; }

private:
    int code_;
    std::string description_;
};

// Checked arithmetic: the faults of the error model instead of inf or NaN.
// x / 0 is error 11, 0 / 0 and results beyond the double range are error 6.
double checked(double value);
double checked_add(double a, double b);
double checked_sub(double a, double b);
double checked_mul(double a, double b);
double checked_div(double a, double b);

} // namespace flowrig
