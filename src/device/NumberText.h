#pragma once
#include <QString>

// A number as it is put into a cell or a field: the shortest digits that read
// back as the same number (123456.7 stays "123456.7", never Qt's six-digit
// "123457"), written without an exponent so a mileage of 100000 shows as such.
QString NumberText(double v);
