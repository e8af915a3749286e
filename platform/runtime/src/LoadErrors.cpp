#include "LoadErrors.h"

#include <gio/gio.h>

#include <cstring>

namespace {

struct SMapping {
  const char* pszDomain;
  int nCode;
  SLoadError error;
};

#define ZQ_ERR(name) SLoadError{name, #name}

// The domains the engine reports, named as their quarks are: its own network and policy
// errors, and the GIO errors its network layer passes through unchanged (connection,
// resolver and TLS failures).
const SMapping kMappings[] = {
    {"WebKitNetworkError", 302, ZQ_ERR(ERR_ABORTED)},            // cancelled
    {"WebKitNetworkError", 301, ZQ_ERR(ERR_UNKNOWN_URL_SCHEME)}, // unknown protocol
    {"WebKitNetworkError", 303, ZQ_ERR(ERR_FILE_NOT_FOUND)},
    {"WebKitNetworkError", 300, ZQ_ERR(ERR_FAILED)},             // transport
    {"WebKitPolicyError", 102, ZQ_ERR(ERR_ABORTED)},  // load interrupted by a policy change
    {"WebKitPolicyError", 100, ZQ_ERR(ERR_ABORTED)},  // a type it cannot show: a download
    {"WebKitPolicyError", 101, ZQ_ERR(ERR_UNKNOWN_URL_SCHEME)},
    {"WebKitPolicyError", 103, ZQ_ERR(ERR_UNSAFE_PORT)},
    {"g-io-error-quark", G_IO_ERROR_CANCELLED, ZQ_ERR(ERR_ABORTED)},
    {"g-io-error-quark", G_IO_ERROR_CONNECTION_REFUSED, ZQ_ERR(ERR_CONNECTION_REFUSED)},
    {"g-io-error-quark", G_IO_ERROR_TIMED_OUT, ZQ_ERR(ERR_CONNECTION_TIMED_OUT)},
    {"g-io-error-quark", G_IO_ERROR_HOST_NOT_FOUND, ZQ_ERR(ERR_NAME_NOT_RESOLVED)},
    {"g-io-error-quark", G_IO_ERROR_HOST_UNREACHABLE, ZQ_ERR(ERR_ADDRESS_UNREACHABLE)},
    {"g-io-error-quark", G_IO_ERROR_NETWORK_UNREACHABLE, ZQ_ERR(ERR_ADDRESS_UNREACHABLE)},
    {"g-io-error-quark", G_IO_ERROR_CONNECTION_CLOSED, ZQ_ERR(ERR_CONNECTION_CLOSED)},
    {"g-io-error-quark", G_IO_ERROR_BROKEN_PIPE, ZQ_ERR(ERR_CONNECTION_RESET)},
    {"g-io-error-quark", G_IO_ERROR_NOT_FOUND, ZQ_ERR(ERR_FILE_NOT_FOUND)},
    {"g-io-error-quark", G_IO_ERROR_PERMISSION_DENIED, ZQ_ERR(ERR_ACCESS_DENIED)},
    {"g-io-error-quark", G_IO_ERROR_PROXY_FAILED, ZQ_ERR(ERR_TUNNEL_CONNECTION_FAILED)},
    // A name that does not exist and a resolver that cannot answer both leave the host
    // unresolved, as the runtime reports it.
    {"g-resolver-error-quark", G_RESOLVER_ERROR_NOT_FOUND, ZQ_ERR(ERR_NAME_NOT_RESOLVED)},
    {"g-resolver-error-quark", G_RESOLVER_ERROR_TEMPORARY_FAILURE, ZQ_ERR(ERR_NAME_NOT_RESOLVED)},
    {"g-tls-error-quark", G_TLS_ERROR_BAD_CERTIFICATE, ZQ_ERR(ERR_CERT_INVALID)},
    {"g-tls-error-quark", G_TLS_ERROR_NOT_TLS, ZQ_ERR(ERR_SSL_PROTOCOL_ERROR)},
    {"g-tls-error-quark", G_TLS_ERROR_HANDSHAKE, ZQ_ERR(ERR_SSL_PROTOCOL_ERROR)},
    {"g-tls-error-quark", G_TLS_ERROR_MISC, ZQ_ERR(ERR_SSL_PROTOCOL_ERROR)},
};

#undef ZQ_ERR

}  // namespace

SLoadError MapLoadError(const char* pszDomain, int nCode) {
  if (pszDomain) {
    for (const SMapping& m : kMappings)
      if (m.nCode == nCode && std::strcmp(m.pszDomain, pszDomain) == 0) return m.error;
    // Any other certificate complaint is still a certificate error.
    if (std::strcmp(pszDomain, "g-tls-error-quark") == 0)
      return SLoadError{ERR_CERT_INVALID, "ERR_CERT_INVALID"};
  }
  return SLoadError{ERR_FAILED, "ERR_FAILED"};
}
