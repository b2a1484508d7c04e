// The monthly view's clock line: weekday, month, day and a 12-hour time,
// such as "Tue Jan 01  9:05am ".
#pragma once
#include <ctime>
#include <string>

std::string clock_line_text(const struct tm &local);

// The line for the kernel clock now; empty when the clock has no local
// form.
std::string clock_line_now();
