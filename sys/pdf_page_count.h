#pragma once
// The number of pages of a merged PDF file, read as pdftk writes it: through
// the classic cross-reference table, from startxref at the end to the
// trailer's /Root, its /Pages and that node's /Count. A file laid out any
// other way (a cross-reference stream, objects in object streams, a damaged
// tail) gives none: never a guessed number. The file is untrusted bytes:
// the reader stays inside it and inside a fixed budget.
#include <windows.h>

#include <string>

#include "sys/pdf_bytes.h"

// The page count, or -1 where it cannot be read as above.
int PageCountOf(const PdfBytes& bytes, PdfReadStats* stats = NULL);

// The same over a file opened for synchronous reading (its file pointer
// moves); its size is taken once, at the start.
int PageCountOfFile(HANDLE file);
// The same over the file at the path, opened so that others may still
// read, write and delete it meanwhile; -1 where it cannot be opened.
int PageCountOfFile(const std::wstring& path);
