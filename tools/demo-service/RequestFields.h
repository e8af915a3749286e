// The fields of a request the pages send: a flat JSON object, or an HTML form, or the query.
// The pages post JSON, but curl users and tests can post forms just as well.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}

using FieldMap = std::map<std::string, std::string>;
// Name-value pairs in the order they came.
using QueryList = std::vector<std::pair<std::string, std::string>>;

// An application/x-www-form-urlencoded text (a query or a form body), decoded: %XX escapes
// and "+" for a space, as the client and browsers encode them. A piece without "=" is a name
// with an empty value; empty pieces are skipped.
QueryList ParseQuery(std::string_view text);

// The request's query, decoded (httplib leaves "+" as it is), and one value of it - the
// first, or "" when the name is missing.
QueryList QueryOf(const httplib::Request& req);
std::string QueryValue(const httplib::Request& req, std::string_view name);
bool HasQueryValue(const httplib::Request& req, std::string_view name);
// The raw query text after "?", exactly as sent.
std::string RawQuery(const httplib::Request& req);

// A JSON object whose values are strings, numbers, true, false or null ("{}" included);
// strings are unescaped (\uXXXX with surrogate pairs becomes UTF-8), other values keep their
// text. False for anything else - nested objects and arrays too, since no page sends them.
bool ParseFlatJsonObject(std::string_view body, FieldMap& fields);

// The request's fields: its JSON body when the content type says JSON, its form body when it
// is a form, else its query. False for a JSON body that does not parse.
bool RequestFields(const httplib::Request& req, FieldMap& fields);

// A field, or an empty string when it is missing.
std::string FieldOr(const FieldMap& fields, const std::string& strName);
