// libcurl, loaded by the first Internet call instead of with the program. Linked in, it brought
// some thirty libraries of its own (TLS, LDAP, SSH, Kerberos and more) whose loading and symbol
// binding took about 11 ms of every start, ahead of the first window, in a program that needs
// them only once the login window asks for its configuration.
#pragma once

#include <curl/curl.h>

struct SCurlCalls {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  CURLcode (*easy_pause)(CURL*, int);
  void (*easy_cleanup)(CURL*);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM*, CURL*);
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
  CURLMcode (*multi_perform)(CURLM*, int*);
  CURLMcode (*multi_poll)(CURLM*, struct curl_waitfd[], unsigned int, int, int*);
  CURLMcode (*multi_wakeup)(CURLM*);
  CURLMsg* (*multi_info_read)(CURLM*, int*);
  CURLMcode (*multi_cleanup)(CURLM*);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);
};

// Loads the library and runs its global set-up, once; every later call gives the same answer.
// Null when the library or one of its calls is missing, or its set-up failed. The library stays
// loaded for the life of the process: requests may still run on detached threads at its end.
const SCurlCalls* LoadCurl();

// The calls, for code that runs only once LoadCurl has succeeded (every request object does).
const SCurlCalls& Curl();
