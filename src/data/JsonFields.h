// Checked reading and exact writing of record members for the stored records.
//
// Read(j, name, out) leaves out unchanged when the member is absent or JSON null, and throws
// std::runtime_error naming the member when it holds the wrong type or a number out of range
// (the message never quotes the value). Floats are written through their shortest decimal
// text, so 0.01f is stored as 0.01 and reads back as the same float.
#pragma once

#include "data/IJsonService.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::JsonFields
{

// Throws unless j is a JSON object; what names the record.
void RequireObject(const JsonValue& j, const char* what);

void Read(const JsonValue& j, const char* name, bool& out);
void Read(const JsonValue& j, const char* name, int32_t& out);
void Read(const JsonValue& j, const char* name, int64_t& out);
void Read(const JsonValue& j, const char* name, float& out);
void Read(const JsonValue& j, const char* name, std::string& out);
void Read(const JsonValue& j, const char* name, std::optional<std::string>& out);
void Read(const JsonValue& j, const char* name, std::vector<int32_t>& out);

// The value of a JSON number as a 32-bit integer or float; what names it in the error.
int32_t ToInt32(const JsonValue& v, const std::string& what);
float ToFloat(const JsonValue& v, const std::string& what);

// A float as a JSON number with the float's shortest decimal text (null when not finite).
JsonValue Float(float value);
// A float written as a member name, and back (throws naming what on text that is not a float).
std::string FloatKey(float value);
float ParseFloatKey(const std::string& text, const std::string& what);
// An integer written as a member name, and back.
std::string IntKey(int32_t value);
int32_t ParseIntKey(const std::string& text, const std::string& what);

} // namespace Korvel::JsonFields
