#pragma once

// How the item lines of a results report spell paths: the program's own Windows spelling
// (C:\usr\share\doc, names with stand-in characters), or the host's (/usr/share/doc, names as
// their bytes). The header is the same in both.
enum class ReportSpelling { Windows, Host };
