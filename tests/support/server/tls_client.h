#pragma once

#include <chrono>
#include <string>

namespace vm::test {

/// Sends one request over TLS from that loopback address, trusting any certificate, and answers what the server sent
/// until it closed the connection or the time ran out; nothing if the handshake failed.
std::string AskOverTls(int port, const char* from, std::string_view request, std::chrono::milliseconds time);

/// A TLS client's first flight, a whole hello, which sets a server to its part of the handshake: its key exchange and
/// its signature. The same bytes may be sent on any number of connections.
std::string TlsClientHello();

/// Makes a self-signed certificate for 127.0.0.1 and its key, as `cert.pem` and `key.pem` in the folder.
void MakeCertificate(const std::string& folder);

} // namespace vm::test
