// A sum or product of two doubles whose NaN is that of the first operand
// when it is one. Hardware returns one of two NaN operands by their order in
// the instruction, and compilers order the operands of + and * as suits
// them, differently in a vector body and its scalar remainder; these forms
// leave nothing to that order (a NaN second operand alone, or an invalid
// operation, gives the one NaN the hardware can give), so an element gets
// the same bits, sign and payload included, wherever it falls in a loop.
// Elsewhere they are a + b and a * b.
#ifndef VANTEL_CORE_ORDERED_NAN_H
#define VANTEL_CORE_ORDERED_NAN_H

inline double orderedSum(double a, double b) { return a == a ? a + b : a; }

inline double orderedProduct(double a, double b) { return a == a ? a * b : a; }

#endif
