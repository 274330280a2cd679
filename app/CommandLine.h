// The program's command line as the user sees it: the usage summary, and
// the refusal of options the program does not take.
#ifndef QRV_APP_COMMANDLINE_H
#define QRV_APP_COMMANDLINE_H

extern const char* const usageText;

// Once the toolkit and the program have taken their options from the words
// (the program's name not among them): for each word left that begins
// with "-", writes "<name>: unknown option <word>", then the usage, to the
// error stream, and ends the program with status 2, as X programs do.
// Returns when there is none.
void RefuseUnknownOptions(const char* name, int wordCount, char** words);

#endif
