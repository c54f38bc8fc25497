#pragma once

namespace ZanSystem {

// How a marker's plots are written as job texts; the defaults only.
struct SvgOptions
{
};

} // namespace ZanSystem
