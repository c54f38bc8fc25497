#pragma once

// Our own command words of the share server's requests beyond login and
// logout; the tests' server answers the same words.
namespace ZanSystem {
namespace ShareService {

constexpr char kSharesCommand[] = "shares";         // {username, password} -> {share name: display text}
constexpr char kGetCommand[] = "get";               // {uuid} -> {workname, workdata}
constexpr char kPutCommand[] = "put";               // {uuid, content, thumbnail, title, ...} -> {ok}
constexpr char kWorkListCommand[] = "worklist";     // {path} -> [stores] or [works]
constexpr char kCreateWorkCommand[] = "creatework"; // {path, type, name} -> {wrk_uuid}
constexpr char kUnlockCommand[] = "unlock";         // {uuid} -> {ok}
constexpr char kUserNameCommand[] = "username";     // {id} -> {name}
constexpr char kPlottersCommand[] = "plotters";     // {} -> the shared plotter list
constexpr char kPlotterJobCommand[] = "plotterjob"; // {key, plotter, file, program, length} -> {ok}

} // namespace ShareService
} // namespace ZanSystem
