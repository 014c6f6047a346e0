/*
 * Fetches one file over anonymous FTP into a string through libcurl. FtpGetFile checks its
 * arguments and the server text, builds the URL with FtpUrl and sets up one easy handle. On that
 * handle OnData appends received bytes to the caller's string up to `maxBytes`, and OnProgress
 * polls the `stop` predicate; both reach the call's state through a Download struct on the stack.
 * curl_easy_perform runs the whole transfer on the calling thread. Its result code and the
 * pre-transfer time are then mapped to the kFtp result codes.
 */
#include "net/ftp_fetch.h"

#include "common/diagnostics.h"
#include "common/main_log.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace {

// libcurl's global state, made once before the first handle.
void InitCurlOnce() {
    static std::once_flag once;
    // call_once makes threads that start their first download together wait for the single
    // curl_global_init.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name, an IPv4 address or a bracketed IPv6 address, with an
// optional port: nothing that would change the URL's meaning.
bool IsPlainServer(const char* server) {
    // Characters such as '/', '@', '?' or '#' are refused, because they would move user data or a
    // path into the URL's host part.
    for (const char* p = server; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
        if (!ok)
            return false;
    }
    return true;
}

// Holds the state of one transfer, shared by both callbacks; it lives on FtpGetFile's stack for
// the duration of curl_easy_perform.
struct Download {
    std::string* out;
    size_t maxBytes;
    bool full = false;  // maxBytes reached: the rest is not wanted
    // Points to the caller's predicate, which may be empty.
    const std::function<bool()>* stop;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* d = static_cast<Download*>(user);
    const size_t n = size * count;
    // The string never grows past maxBytes, so room cannot underflow. With maxBytes 100, 90 bytes
    // held and 20 arriving, 10 are appended and full is set. Returning less than the bytes given
    // ends the transfer with CURLE_WRITE_ERROR.
    const size_t room = d->maxBytes - d->out->size();
    if (n > room) {
        d->out->append(data, room);
        d->full = true;
        return 0;  // ends the transfer
    }
    d->out->append(data, n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* d = static_cast<Download*>(user);
    // An empty std::function tests false and is not called. A non-zero return makes libcurl abort
    // with CURLE_ABORTED_BY_CALLBACK.
    return (*d->stop && (*d->stop)()) ? 1 : 0;
}

// The second argument defaults to "", so a format with a single %s can be passed one text.
void DebugLog(const char* format, const char* a, const char* b = "") {
    if (!DebugLogOn())
        return;
    LogSetStyle(1, logcolour::kRed);
    LogPrintLine(format, a, b);
}

}  // namespace

std::string FtpUrl(const char* server, const char* remoteName) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "ftp://";
    url += server ? server : "";
    url += '/';
    const char* p = remoteName ? remoteName : "";
    if (*p == '/') {
        url += "%2F";
        ++p;
    }
    for (; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            // Each other byte becomes '%' and two upper-case hex digits; a space is sent as "%20".
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

int FtpGetFile(const char* server, const char* remoteName, std::string* out, size_t maxBytes,
               const std::function<bool()>& stop, const FtpLimits& limits) {
    // On this early return `out` is not cleared, unlike every later failure.
    if (!server || !*server || !remoteName || !*remoteName || !out)
        return kFtpNoServer;
    out->clear();
    if (!IsPlainServer(server)) {
        DebugLog("GFF : Could not connect to %s", server);
        return kFtpNoConnection;
    }
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return kFtpNoConnection;

    Download download{out, maxBytes, false, &stop};
    const std::string url = FtpUrl(server, remoteName);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the ftp scheme is allowed on this handle.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // libcurl uses no signals for its time-outs, which matters when downloads run on several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Passive mode (no CURLOPT_FTPPORT), extended passive first; one CWD to
    // the whole directory, then RETR.
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    // Binary mode, so the file's bytes arrive unchanged.
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    // This option takes whole seconds, so the milliseconds are rounded up: 15000 gives 15, and
    // 1500 gives 2.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, (limits.replyMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    // The progress callback, and with it the stop check, runs only when progress reporting is
    // switched on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &download);

    const CURLcode code = curl_easy_perform(curl);
    // Zero until the login and the directory change are done and the
    // transfer is about to begin.
    curl_off_t readyTime = 0;
    curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &readyTime);
    curl_easy_cleanup(curl);

    // A transfer cut short by OnData after filling maxBytes counts as success and keeps its data.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && download.full))
        return kFtpOk;
    // On any failure the partial data is dropped.
    out->clear();
    switch (code) {
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:  // the directory is not there
    case CURLE_FTP_COULDNT_RETR_FILE:
        DebugLog("GFF : File %s/%s not found", server, remoteName);
        return kFtpNotFound;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_URL_MALFORMAT:
        DebugLog("GFF : Could not connect to %s", server);
        return kFtpNoConnection;
    default:
        // No pre-transfer time means the session never got as far as the transfer, so the failure
        // is reported as a connection failure. A stop by the caller is still reported as a failed
        // transfer.
        if (readyTime == 0 && code != CURLE_ABORTED_BY_CALLBACK) {
            DebugLog("GFF : Could not connect to %s", server);
            return kFtpNoConnection;
        }
        DebugLog("GFF1 : Error on file (%s and %s)", server, remoteName);
        return kFtpTransferFailed;
    }
}
