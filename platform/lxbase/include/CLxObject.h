#pragma once

// Base of every object that receives signals of the family's libraries.
class CLxObject
{
public:
    CLxObject() = default;
    virtual ~CLxObject() = default;
};

// The receiver side of a signal: a member of a CLxObject subclass called as
// (sender, code, param1, param2) and returning 0 for a handled code, -1 otherwise.
typedef int (CLxObject::*LxSignalProc)(void* sender, unsigned code, void* param1, void* param2);
