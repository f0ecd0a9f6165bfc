/*
 * Holds a clip's start, end, format and a text copy made by CLxString::Clone and released with
 * free on reset, on replacement and on destruction.
 */
#include "ClipRequest.h"

#include "CLxString.h"

#include <cstdlib>

ClipRequest::ClipRequest()
{
    start.Empty();
    end.Empty();
}

ClipRequest::~ClipRequest()
{
    free(text);
}

void ClipRequest::Reset()
{
    start.Empty();
    end.Empty();
    format = 0;
    free(text);
    text = nullptr;
}

const char* ClipRequest::SetText(const char* value)
{
    free(text);
    text = CLxString::Clone(value);
    return text;
}
