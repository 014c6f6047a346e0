// Display of the text that other members of the network address to the
// controller: broadcasts, radio messages on a frequency, private messages
// and the servers' own texts.  They are shown in the messaging window, not
// in the main log.
//
// The display functions are called by received-line handling on the
// connection thread that received the line.  Each builds its whole output
// first and hands it over in one piece to the UI thread, where the
// messaging window (a MessagingSink) writes it; the parts of one message
// therefore never mix with another's.  The two senders (long-haul private
// message, flight strip) run on the UI thread and only queue their line in
// the way's send ring.  Without an application object (unit
// tests, tools) the output is written on the caller's thread under a lock.
#pragma once

#include <cstdint>

// What the messaging window implements.  Called on the UI thread only.
class MessagingSink {
public:
    virtual ~MessagingSink() = default;
    // Style of the text that follows (bold, colour 0x00BBGGRR).
    virtual void LogSetStyle(bool bold, uint32_t colour) = 0;
    // Appends text in the current style.
    virtual void LogPrint(const char* text) = 0;
    // Starts a new line, then appends the text.
    virtual void LogPrintLine(const char* text) = 0;
    // Shows the window.
    virtual void ShowWindow() = 0;
    // Adds a callsign to the list of recipients of private messages.
    virtual void AddRecipient(const char* callsign) = 0;
    // Plays a WAV file asynchronously, without a fallback sound.
    virtual void PlaySoundFile(const char* path) = 0;
    // A new own METAR: the scrolling METAR lines (this window's and the
    // METAR strip's) show `text`.  Never called with an empty text.
    virtual void UpdateMetarDisplays(const char* text) {}
};

// Installs (or with nullptr removes) the messaging window.  UI thread.
void SetMessagingSink(MessagingSink* sink);

// The guard frequency, kHz.
inline constexpr int kGuardFrequencyKhz = 121500;

// "[BROADCAST] " (bold orange, new line) and "<sender> : <text>" (orange);
// the window is shown and the private-message sound (g_szPrivateMessageWav)
// played when one is configured.  Nothing unless sender and text are both
// non-empty.
void ShowBroadcastMessage(const char* sender, const char* text);

// A radio message: on the guard frequency "[ON GUARD] " (bold red, new
// line) and "<sender> : <text>" (red); on the own frequency g_nFreqKhz
// "<sender> " (bold blue, new line) and "on <frequency> Mhz : <text>"
// (normal colour); on any other frequency nothing.  The frequency text is
// read in MHz and rounded to whole kHz, as the own frequency is.  Nothing
// unless sender, frequency and text are all non-empty.
void ShowOnAirMessage(const char* sender, const char* frequency, const char* text);

// "[*PRIVATE] <sender> : <text>" when `way` is 0 or more (a direct way),
// "[PRIVATE] <sender> : <text>" when it is negative (through the node), in
// bold blue on a new line; the sender is added to the recipients.  Nothing
// unless sender and text are both non-empty.
void ShowPrivateMessage(const char* sender, const char* text, int way);

// A server's text: a new line in bold orange, and the window is shown.
// Nothing for a null text.
void ShowServerTextMessage(const char* text);

// A private message to a member that has no way of its own, sent through
// the node: "PRIV_MSG_LHAUL" with the own callsign, the target and the
// text, then the node's thread is woken and the window shows
// "<ICAO>_<SUFFIX> -> <TARGET> : <text>" (bold green, new line; the target
// in upper case).  Only for a non-empty target under 16 characters and a
// non-empty text under 1,024, and only while the node way exists and is
// connected; otherwise nothing is sent or shown.  True when the line was
// queued.  UI thread.
bool SendPrivMsgLongHaul(const char* target, const char* text);

// The flight-strip line of a pilot's way (0..149) whose record is in use:
// "A2P_FSTRIP_SET" when its strip is assigned, else "A2P_FSTRIP_CLR", sent
// on the way's own connection when the record is a pilot's and the
// connection exists and is connected (no wake-up: the way sends it on its
// next pass).  True when the line was queued.  UI thread.
bool SendFlightStrip(int way);

// Sends the line on every live way: a record in use whose kind is one of
// `kinds` ("P" pilots, "PA" pilots and controllers) and whose connection
// exists and is connected; each of those ways is woken when `wake` is set
// (else the line goes at its next pass).  The number of ways the line was
// queued on.  UI thread.
int SendToLiveWays(const char* line, const char* kinds, bool wake);

// Hands a new own METAR to the METAR displays (MessagingSink::
// UpdateMetarDisplays).  Nothing for a null or empty text.
void UpdateMetarDisplays(const char* text);

// The frequency text of a radio message in kHz (MHz x 1000, rounded; held
// within int).
int OnAirFrequencyKhz(const char* frequency);

