#include "common/backup/line_holds.h"

#include "common/db/database.h"
#include "common/db/server_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace folium::backup {

bool lineHolds(db::Database& session) {
    const int socket = db::serverSocket(session);
    // The session's own limit, kept to be put back; where it cannot be read the
    // question is asked with the session's limit as it is.
    unsigned int own = 0;
    socklen_t size = sizeof own;
    bool shortened = false;
    if (socket >= 0 && ::getsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &own, &size) == 0) {
        const unsigned int question = kLineQuestionMs;
        shortened = ::setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &question, sizeof question) == 0;
    }
    try {
        session.scalar(QStringLiteral("select 1"));
    } catch (const db::DbError& e) {
        if (e.connectionLoss() != db::ConnectionLoss::None) return false;
    }
    // Put back only on the connection asked, still open: a socket closed meanwhile
    // may have left its number to another file.
    if (shortened && db::serverSocket(session) == socket)
        ::setsockopt(socket, IPPROTO_TCP, TCP_USER_TIMEOUT, &own, sizeof own);
    return true;
}

}  // namespace folium::backup
