#pragma once

#include <curl/curl.h>

#include <memory>

// Owners of libcurl's handles, so that every path of a transfer frees them.
struct CurlEasyCleanup { void operator()(CURL* curl) const { curl_easy_cleanup(curl); } };
struct CurlSlistFree { void operator()(curl_slist* list) const { curl_slist_free_all(list); } };
struct CurlMimeFree { void operator()(curl_mime* mime) const { curl_mime_free(mime); } };

using CurlEasyPtr = std::unique_ptr<CURL, CurlEasyCleanup>;
using CurlSlistPtr = std::unique_ptr<curl_slist, CurlSlistFree>;
using CurlMimePtr = std::unique_ptr<curl_mime, CurlMimeFree>;
