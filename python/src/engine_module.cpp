// The Python host: the compiled module vantel._engine, which hands a call of
// the package to the same host-agnostic entries the Octave modules run. The
// package (python/vantel) prepares the arguments: every array float64,
// column-major, in the extents Octave would see; every option a float64
// array. Here they become host arrays, the entry runs with the interpreter
// lock released, and its outputs come back as a numpy array (which takes
// over the output's memory, no copy) and a dict.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host_python.h"
#include "mex/entries.h"

namespace py = pybind11;

namespace {

// The library keeps one console sink and one interruption query per process:
// calls from several Python threads take turns.
std::mutex callLock;

// What the interruption query took from Python: the exception a signal
// handler raised (KeyboardInterrupt for Ctrl-C), raised again once the call
// has released everything.
PyObject* pendingType = nullptr;
PyObject* pendingValue = nullptr;
PyObject* pendingTrace = nullptr;

// Asked only on the calling thread, between slices, iterations and scales:
// the lock is taken for the moment Python needs to run its signal handlers.
bool pythonInterruptPending() {
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() == 0) return false;
    PyErr_Fetch(&pendingType, &pendingValue, &pendingTrace);
    return true;
}

HostEntry entryNamed(const std::string& name) {
    if (name == "transform") return vantelEntry;
    if (name == "thresholding") return vantelThresholdingEntry;
    if (name == "inversion") return vantelInversionEntry;
    throw py::value_error("unknown entry " + name);
}

std::unique_ptr<HostArray> borrow(const py::array& array) {
    if (!py::array_t<double, py::array::f_style>::check_(array))
        throw py::type_error("the engine takes column-major float64 arrays only");
    std::vector<long long> extents(array.shape(), array.shape() + array.ndim());
    return hostBorrowDoubles(extents, const_cast<double*>(static_cast<const double*>(array.data())));
}

// The output's elements become the numpy array's; freed with it.
py::array toNumpy(HostArray& output) {
    std::vector<py::ssize_t> shape(output.extents.begin(), output.extents.end());
    std::vector<py::ssize_t> strides;
    py::ssize_t step = sizeof(double);
    for (py::ssize_t extent : shape) {
        strides.push_back(step);
        step *= extent > 0 ? extent : 1;
    }
    double* data = output.releaseData();
    py::capsule owner(data, [](void* p) { std::free(p); });
    return py::array(py::dtype::of<double>(), shape, strides, data, owner);
}

py::object fieldValue(const HostArray* value) {
    if (value == nullptr) return py::none();
    if (value->kind == HostArray::text) return py::str(value->chars);
    if (value->kind != HostArray::doubles) return py::none();
    const long long count = value->elementCount();
    py::array_t<double> row(static_cast<py::ssize_t>(count));
    if (count > 0) std::memcpy(row.mutable_data(), value->data, static_cast<size_t>(count) * sizeof(double));
    return std::move(row);
}

py::dict toDict(const HostArray& structure) {
    py::dict dict;
    for (size_t k = 0; k < structure.names.size(); ++k)
        dict[py::str(structure.names[k])] = fieldValue(structure.fields[k].get());
    return dict;
}

// call(entry, arrays, options, want_info) -> (result, text, info or None)
py::tuple call(const std::string& name, const std::vector<py::array>& arrays, const py::object& options,
               bool wantInfo) {
    const HostEntry entry = entryNamed(name);
    std::vector<std::unique_ptr<HostArray>> inputs;
    for (const py::array& array : arrays) inputs.push_back(borrow(array));
    if (!options.is_none()) {
        std::unique_ptr<HostArray> structure(new HostArray);
        structure->kind = HostArray::structure;
        for (const auto& item : py::cast<py::dict>(options)) {
            structure->names.push_back(py::cast<std::string>(item.first));
            structure->fields.push_back(borrow(py::cast<py::array>(item.second)));
        }
        inputs.push_back(std::move(structure));
    }
    std::vector<const HostArray*> handles;
    for (const auto& input : inputs) handles.push_back(input.get());

    HostArray* outputs[2] = {nullptr, nullptr};
    std::string text;
    bool completed = true;
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(callLock);
        completed = hostRunEntry(entry, wantInfo ? 2 : 1, outputs, static_cast<int>(handles.size()),
                                 handles.data(), pythonInterruptPending, &text);
    }
    std::unique_ptr<HostArray> result(outputs[0]);
    std::unique_ptr<HostArray> info(outputs[1]);
    if (!completed) {
        if (pendingType == nullptr) PyErr_SetNone(PyExc_KeyboardInterrupt);
        else PyErr_Restore(pendingType, pendingValue, pendingTrace);
        pendingType = pendingValue = pendingTrace = nullptr;
        throw py::error_already_set();
    }
    py::object array = result ? py::object(toNumpy(*result)) : py::object(py::none());
    py::object infoDict = info ? py::object(toDict(*info)) : py::object(py::none());
    return py::make_tuple(array, py::str(text), infoDict);
}

}  // namespace

PYBIND11_MODULE(_engine, module) {
    module.doc() = "The compiled engine of the vantel package; use the functions of vantel instead.";
    module.def("call", &call, py::arg("entry"), py::arg("arrays"), py::arg("options"), py::arg("want_info"));
}
