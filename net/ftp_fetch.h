// Anonymous FTP downloads into memory, for the METAR station files.
//
// One call makes one connection (libcurl, passive mode, FTP only), takes at
// most `maxBytes` of the file into the caller's string and closes.  Nothing
// touches the disk, so any number of downloads may run at once on any
// threads.  Every step is bounded: the connect, each server reply and the
// whole transfer have their time-outs, and a `stop` predicate that becomes
// true ends a transfer within about a second.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Time-outs of one download, milliseconds.
struct FtpLimits {
    long connectMs = 15000;   // the control connection
    long replyMs = 15000;     // each reply of the server
    long totalMs = 60000;     // the whole download
};

// Results.
inline constexpr int kFtpOk = 0;
inline constexpr int kFtpNoServer = -1;        // no server, or an empty name
inline constexpr int kFtpTransferFailed = -10; // the transfer failed or was stopped
inline constexpr int kFtpNotFound = -20;       // no such file (or directory)
inline constexpr int kFtpNoConnection = -30;   // the server could not be reached or refused the login

// Fetches `remoteName` ("directory/file"; an absolute directory is taken
// from the server's root) from `server` ("host" or "host:port") into `out`
// (replaced), at most `maxBytes` bytes: a longer file gives its first
// `maxBytes` bytes and kFtpOk.  `stop` may be empty.  With the debug log on,
// failures are logged ("GFF : Could not connect to %s", "GFF : File %s/%s
// not found", "GFF1 : Error on file (%s and %s)").  Any thread.
int FtpGetFile(const char* server, const char* remoteName, std::string* out, size_t maxBytes,
               const std::function<bool()>& stop = {}, const FtpLimits& limits = {});

// The URL FtpGetFile asks for: "ftp://<server>/<name>", the name's
// characters outside letters, digits and "-._~/" percent-encoded, and a
// leading '/' kept as "%2F" so that the path starts at the root.
std::string FtpUrl(const char* server, const char* remoteName);
