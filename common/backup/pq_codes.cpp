// Loaded into pg_restore (LD_PRELOAD) while a restore loads a backup: each
// statement the server refuses is written, as the server coded it, to the file
// named by FOLIUM_LOAD_CODES, a line each: the SQLSTATE, the statement's first
// line as pg_restore sent it, and the server's own words, separated by tabs (tabs
// and line ends inside them made blanks). The restore reads why the loading failed
// from these codes (load_failure.h), never from pg_restore's words.
//
// pg_restore sends its statements with PQexec and reads a COPY's outcome with
// PQgetResult: both are passed through to libpq unchanged, their results looked at
// only. Without the variable, or where the file cannot be opened, nothing is
// written and pg_restore runs as without this library.

#include <dlfcn.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// The longest piece of a statement or of the server's words written.
constexpr std::size_t kPieceBytes = 300;

// The first line of the last statement sent, for a COPY's failure told later.
char lastStatement[kPieceBytes + 1];

// `text` into `out` (kPieceBytes + 1 bytes): up to its first line end when
// `firstLine`, tabs and line ends as blanks otherwise.
void piece(const char* text, char* out, bool firstLine) {
    std::size_t n = 0;
    for (; text && text[n] && n < kPieceBytes; ++n) {
        const char c = text[n];
        if (c == '\n' || c == '\r') {
            if (firstLine) break;
            out[n] = ' ';
        } else {
            out[n] = c == '\t' ? ' ' : c;
        }
    }
    out[n] = '\0';
}

void writeAll(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(fd, text, left);
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// A result the server refused, written to the file.
void note(const PGresult* result) {
    if (!result || PQresultStatus(result) != PGRES_FATAL_ERROR) return;
    const char* file = std::getenv("FOLIUM_LOAD_CODES");
    if (!file || !*file) return;
    const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    char words[kPieceBytes + 1];
    char code[kPieceBytes + 1];
    piece(PQresultErrorField(result, PG_DIAG_SQLSTATE), code, true);
    piece(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY), words, false);
    writeAll(fd, code);
    writeAll(fd, "\t");
    writeAll(fd, lastStatement);
    writeAll(fd, "\t");
    writeAll(fd, words);
    writeAll(fd, "\n");
    close(fd);
}

// libpq's own `name`.
template <typename Function>
Function* libpqOwn(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// In place of libpq's own, for pg_restore alone: exported whatever the build hides.
#define FOLIUM_EXPORTED __attribute__((visibility("default")))

extern "C" FOLIUM_EXPORTED PGresult* PQexec(PGconn* conn, const char* query) {
    static auto* const real = libpqOwn<PGresult*(PGconn*, const char*)>("PQexec");
    piece(query, lastStatement, true);
    PGresult* result = real(conn, query);
    note(result);
    return result;
}

extern "C" FOLIUM_EXPORTED PGresult* PQgetResult(PGconn* conn) {
    static auto* const real = libpqOwn<PGresult*(PGconn*)>("PQgetResult");
    PGresult* result = real(conn);
    note(result);
    return result;
}
