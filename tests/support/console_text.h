#pragma once
// What the sessions of the run command and the screenshot print: the
// terminal reads UTF-8, the tool's texts are GBK.
#include <string>

// Prints the ANSI (GBK) text and a line end on standard output, in UTF-8.
void PrintLine(const std::string& text);
