"""The layer check holds for the checkout, and names the two files of an include that runs upwards
or that closes a circle, in a small tree of files made for each case."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(__file__, "../../.."))
SCRIPT = os.path.join(ROOT, "tools", "check-layers")


def check(root):
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return run.returncode, run.stderr


def tree(files):
    """A checkout of the given files, each mapped to the headers it includes, or to its text."""
    folder = tempfile.TemporaryDirectory()
    for path, headers in files.items():
        full = os.path.join(folder.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as text:
            text.write(
                headers
                if isinstance(headers, str)
                else "".join(
                    f"#include {header}\n" if header.startswith("<") else f'#include "{header}"\n'
                    for header in headers
                )
            )
    return folder


# A sound module in brief: each file includes only what stands below it.
SOUND = {
    "module/storage/meta_type_library.h": ["platform/storage/define_class.h"],
    "platform/storage/define_class.h": ["platform/base/guid.h"],
    "platform/base/guid.h": [],
    "module/derive/tree/folder_type.h": [],
    "module/derive/tree/object/obj_key_builder.h": [
        "module/storage/meta_type_library.h",
        "module/derive/tree/folder_type.h",
    ],
    "module/derive/tree/folder/folder_key_builder.h": ["module/derive/tree/object/obj_key_builder.h"],
    "module/derive/tree/root/root_node.h": ["module/derive/tree/folder/folder_key_builder.h"],
    "module/derive/tree/component/comp_key_builder.h": [
        "module/derive/tree/root/root_node.h",
        "module/derive/tree/folder/folder_key_builder.h",
    ],
    "module/derive/tree/object/obj_key_builder.cpp": ["module/derive/tree/object/obj_key_builder.h"],
    "module/derive/documents/derived_part.h": ["module/derive/tree/object/obj_key_builder.h"],
    "module/derive/bodies/body_key_builder.h": ["module/derive/tree/object/obj_key_builder.h"],
    "module/derive/bodies/body_key_builder.cpp": [
        "module/derive/bodies/body_key_builder.h",
        "module/derive/documents/derived_part.h",
    ],
    "module/derive/occurrences/occ_feature.h": ["module/derive/bodies/body_key_builder.h"],
    "module/features/common/feature_run.h": [],
    "module/features/coil/coil.cpp": ["module/features/common/feature_run.h"],
    "module/startup/feature_types.cpp": ["module/features/coil/coil.h", "module/derive/bodies/body_key_builder.h"],
    "module/features/coil/coil.h": [],
    "module/front/deriving.h": ["module/derive/documents/derived_part.h"],
    "host/commands/derive.cpp": ["module/front/deriving.h"],
}


class CheckLayers(unittest.TestCase):
    def test_the_checkout_keeps_its_layers(self):
        self.assertEqual(check(ROOT), (0, ""))

    def test_a_sound_tree_passes_and_takes_in_a_new_feature_folder(self):
        files = dict(SOUND)
        files["module/features/thicken/thicken.cpp"] = [
            "module/features/common/feature_run.h",
            "module/derive/tree/object/obj_key_builder.h",
        ]
        with tree(files) as root:
            self.assertEqual(check(root), (0, ""))

    def test_an_include_that_runs_upwards_fails_with_both_files_named(self):
        cases = [
            ("module/derive/tree/object/obj_src_key.cpp", "module/derive/bodies/body_key_builder.h"),
            # Within the tree: component, root, folder, object, and what they all use.
            ("module/derive/tree/object/obj_src_key.cpp", "module/derive/tree/root/root_node.h"),
            ("module/derive/tree/folder/folder_node.cpp", "module/derive/tree/component/comp_key_builder.h"),
            ("module/derive/tree/root/root_node.cpp", "module/derive/tree/component/comp_key_builder.h"),
            ("module/derive/tree/folder_type.cpp", "module/derive/tree/object/obj_key_builder.h"),
            ("module/derive/documents/derived_part.cpp", "module/derive/occurrences/occ_feature.h"),
            ("module/derive/bodies/body_nodes.cpp", "module/derive/occurrences/occ_feature.h"),
            ("module/derive/shrinkwrap/apply.cpp", "module/derive/kuplets/kuplet_key_builder.h"),
            ("module/features/coil/compute.cpp", "module/startup/feature_types.h"),
            ("module/features/thicken/compute.cpp", "module/features/coil/coil.h"),
            ("module/derive/bodies/body_nodes.cpp", "module/features/coil/coil.h"),
            ("module/features/common/feature_run.cpp", "module/derive/bodies/body_key_builder.h"),
            ("host/commands/derive.cpp", "module/derive/documents/derived_part.h"),
            ("platform/base/guid.cpp", "platform/storage/define_class.h"),
            ("platform/storage/object.cpp", "module/storage/meta_type_library.h"),
        ]
        for path, header in cases:
            with self.subTest(path=path, header=header):
                files = dict(SOUND)
                files[path] = [header]
                with tree(files) as root:
                    code, message = check(root)
                    self.assertEqual(code, 1)
                    self.assertIn(f"{path} includes {header}", message)

    def test_files_that_include_each_other_fail_with_both_named(self):
        a, b = "module/derive/bodies/body_nodes", "module/derive/bodies/body_colors"
        for files in (
            {f"{a}.h": [f"{b}.h"], f"{b}.h": [f"{a}.h"]},  # two headers
            {f"{a}.cpp": [f"{a}.h", f"{b}.h"], f"{b}.cpp": [f"{b}.h", f"{a}.h"]},  # through sources
        ):
            with self.subTest(files=sorted(files)):
                whole = dict(SOUND)
                whole.update({f"{a}.h": [], f"{b}.h": []})
                whole.update(files)
                with tree(whole) as root:
                    code, message = check(root)
                    self.assertEqual(code, 1)
                    self.assertIn("include each other", message)
                    self.assertIn(a, message)
                    self.assertIn(b, message)

    def test_a_longer_circle_is_named_by_the_includes_that_close_it(self):
        folder = "module/derive/sketches"
        files = dict(SOUND)
        files.update({
            f"{folder}/a.h": [f"{folder}/b.h"],
            f"{folder}/b.h": [],
            f"{folder}/b.cpp": [f"{folder}/b.h", f"{folder}/c.h"],
            f"{folder}/c.h": [],
            f"{folder}/c.cpp": [f"{folder}/c.h", f"{folder}/a.h"],
        })
        with tree(files) as root:
            code, message = check(root)
            self.assertEqual(code, 1)
            self.assertIn("a circle of 3", message)

    def test_a_method_defined_in_another_unit_than_its_class_fails(self):
        copier = "module/derive/documents/assembly_copier"
        files = dict(SOUND)
        files[f"{copier}.h"] = (
            "class QoxAssemblyCopier : public QoxDerivedCopier {\n public:\n"
            "  void StoreFaces();\n};\nstruct QoxFaceRecord {\n  int id;\n};\n"
        )
        at_home = (
            f'#include "{copier}.h"\n\nvoid QoxAssemblyCopier::StoreFaces() {{\n'
            "  QoxOther::Call();\n}\n"
        )
        away = (
            f'#include "{copier}.h"\n\n// QoxAssemblyCopier::StoreFaces() in a comment.\n'
            "void Trim() { QoxAssemblyCopier::Helper(); }\n"
            "QoxFaceRecord QoxFaceRecord::Make(int id) {\n  return {id};\n}\n"
        )
        for path, text, fault in (
            (f"{copier}.cpp", at_home, None),
            ("module/derive/shrinkwrap/apply.cpp", at_home, "QoxAssemblyCopier::StoreFaces"),
            ("module/startup/faces.cpp", away, "QoxFaceRecord::Make"),
        ):
            with self.subTest(path=path):
                with tree({**files, path: text}) as root:
                    code, message = check(root)
                    if fault is None:
                        self.assertEqual((code, message), (0, ""))
                        continue
                    self.assertEqual(code, 1)
                    self.assertIn(f"{path} defines {fault}", message)
                    self.assertIn(f"{copier}.h", message)
                    self.assertNotIn("Helper", message)

    def test_open_cascade_is_seen_by_the_kernel_alone(self):
        for path, code in (
            ("platform/kernel/internal/commit.cpp", 0),
            ("platform/geometry/nurb_curve.cpp", 1),
            ("module/features/coil/compute.cpp", 1),
        ):
            with self.subTest(path=path):
                files = dict(SOUND)
                files[path] = ["<gp_Pnt.hxx>"]
                with tree(files) as root:
                    found, message = check(root)
                    self.assertEqual(found, code, message)
                    if code:
                        self.assertIn(f"{path} includes <gp_Pnt.hxx>", message)

    def test_a_listed_fault_passes_and_a_new_one_still_fails(self):
        files = dict(SOUND)
        files["module/derive/tree/object/obj_src_key.cpp"] = ["module/derive/bodies/body_key_builder.h"]
        files["module/derive/tree/folder/folder_type.cpp"] = ["module/derive/bodies/body_key_builder.h"]
        with tree(files) as root:
            os.makedirs(os.path.join(root, "tools"))
            with open(os.path.join(root, "tools/check-layers.known"), "w") as known:
                known.write(
                    "# mended one by one\n"
                    "module/derive/tree/object/obj_src_key.cpp includes "
                    "module/derive/bodies/body_key_builder.h\n"
                )
            code, message = check(root)
            self.assertEqual(code, 1)
            self.assertNotIn("obj_src_key.cpp", message)
            self.assertIn("folder_type.cpp includes", message)


if __name__ == "__main__":
    unittest.main()
